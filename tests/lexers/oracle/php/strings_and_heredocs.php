<?php
declare(strict_types=1);

namespace Sklep\Koszyk;

// Strings with escapes of both kinds.
$komunikat = 'don\'t produce any output';
$sciezka = 'C:\\temp\\';
$ukosnik = "\\";
$cudzyslow = "powiedział \"tak\" i wyszedł";
$mieszane = "jego 'pies' i \$cena";
$tab = "kolumna\tkolumna\n";
$unicode = "\u{1F600} \x41 \101";
$pusty = '' . "";
$binarny = b'bajty' . b"bajty";

// A string across lines, with an apostrophe inside.
$sql = "SELECT *
    FROM zamowienia
    WHERE klient = 'Kowalski'
      AND kwota > 100";
$dlugi = 'pierwsza linia
druga linia z "cudzysłowem"
trzecia';

// Interpolation of every kind.
$tekst = "Witaj $imie, masz {$koszyk['liczba']} pozycji";
$tekst = "Cena: {$produkt->cena()} zł, rabat ${rabat}";
$tekst = "Element $lista[0] i $lista[klucz] oraz $obiekt->pole";
$tekst = "Zagnieżdżone {$tablica["klucz"]} i {$a[$b["c"]]}";
$tekst = "Klamra } i { bez dolara";
$polecenie = `ls -la $katalog`;

// Heredoc and nowdoc, with closing labels indented or not.
$html = <<<HTML
    <div class="koszyk">
        <p>Nie można dodać 'produktu' "{$nazwa}"</p>
        <p>Cena: $cena zł</p>
    </div>
    HTML;
$surowy = <<<'SQL'
SELECT 'a', "b", $nie_zmienna
FROM t WHERE x = '{$y}'
SQL;
$lista = [<<<EOT
  pierwszy
  EOT, <<<"EOT"
  drugi z "cudzysłowem"
  EOTX nie kończy
  EOT];
wywolaj(<<<TXT
    tekst
    TXT);
$pusty = <<<EOT
EOT;
echo $html . $surowy;
