<?php
/**
 * Klasa z atrybutami i typami PHP 8.3.
 */
#[\Attribute(\Attribute::TARGET_CLASS)]
final class Trasa
{
    public function __construct(
        public readonly string $sciezka,
        protected ?array $metody = null,
        private int|float $waga = 1_000.5,
    ) {}
}

#[Trasa('/koszyk'), Pomocnik]
#[
    Wielowierszowy(klucz: 'wartość # nie komentarz'),
]
enum Status: string implements \JsonSerializable
{
    case Nowy = 'nowy';
    case Zapłacony = 'zapłacony';

    const DOMYSLNY = self::Nowy;

    public function jsonSerialize(): mixed
    {
        return match ($this) {
            self::Nowy, self::Zapłacony => $this->value,
            default => throw new \LogicException('nieznany'),
        };
    }
}

abstract class Baza
{
    abstract protected function zapisz(iterable $dane): void;
    public static function utworz(): static { return new static(); }
    public function nigdy(): never { exit(1); }
}

trait Logowanie { public function log(string $s): bool { return true; } }

interface Repozytorium {}

function liczby(): \Generator
{
    $dziesietna = 1_000_000;
    $szesnastkowa = 0xFF_EC_DE_5E;
    $osemkowa = 0o17 + 017;
    $dwojkowa = 0b0101_1111;
    $zmiennoprzecinkowa = 1.5e-3 + .5 + 7. + 6.674_083e-11 + 1E10;
    yield from [$dziesietna, $szesnastkowa];
    yield $osemkowa <=> $dwojkowa;
}

$zażółć = 'gęślą jaźń';
$Łódź = new class {
    public $źródło = 1;
};
echo $Łódź->źródło, PHP_EOL;

$wynik = $obiekt?->metoda()?->pole ?? 'brak';
$wynik ??= 10;
$potega = 2 ** 10;
$potega **= 2;
$a = $b === $c && $d !== $e || !$f;
$przesuniecie = 1 << 3 >> 1;
$przesuniecie <<= 1;
$przesuniecie >>= 1;
$rozpakuj = [...$tablica, ...$inna];
$f = fn($x) => $x * 2;
$g = static function () use ($f): int { return $f(2); };
$obiekt->list = $obiekt->class;
$obiekt
    ->default = 1;
$klasa = Status::class;
$nazwa = \strlen('abc') + namespace\pomoc() + Sklep\Koszyk\suma();
@fopen(__DIR__ . '/plik', 'r');
echo __FILE__, __LINE__, __CLASS__, __FUNCTION__, __METHOD__, __NAMESPACE__, __TRAIT__;

try {
    require_once __DIR__ . '/konfiguracja.php';
    include_once 'pomoc.php';
} catch (\Exception | \Error $e) {
    throw $e;
} finally {
    unset($e);
}

foreach ($lista as $klucz => &$wartosc):
    if ($wartosc instanceof Repozytorium) continue;
endforeach;

/* Komentarz blokowy z 'apostrofem'
   i "cudzysłowem" przez linie */
# Komentarz z krzyżykiem 'bez końca
// Komentarz z ukośnikami "też
$x = 1; // komentarz kończy się na znaczniku ?> <p>'HTML'</p> <?php
$y = 2; # tak samo tutaj ?> <b>"tekst"</b>
<?php
echo 'koniec';
