<?php
namespace Sklep;

use Sklep\Model\Produkt;
use Sklep\Model\Status as Stan;

/**
 * Koszyk zakupów.
 */
class Koszyk extends Baza implements \Countable
{
    use Logowanie;

    const MAX = 5;
    private array $pozycje = [];

    public function __construct(private Produkt $domyslny)
    {
    }

    public function dodaj(Produkt $produkt, int $ile = 1): self
    {
        $this->pozycje[] = $produkt;
        $this->loguj('dodano');
        $this->zapisz();
        return $this;
    }

    public function count(): int
    {
        return count($this->pozycje);
    }

    public function nazwa(): string
    {
        return strtoupper('koszyk');
    }

    public static function utworz(): static
    {
        $stan = Stan::Nowy;
        return new static(new Produkt());
    }
}
