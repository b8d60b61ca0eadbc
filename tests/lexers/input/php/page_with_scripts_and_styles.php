<?php
$tytul = "Sklep";
$dane = ['a' => 1];
?>
<!DOCTYPE html>
<html>
<head>
<STYLE type="text/css">
  :root { --kolor: <?= $kolor ?? '#336699' ?>; }
  .cena::after { content: '<?php echo addslashes($waluta); ?> zł'; }
  @media (max-width: 600px) { nav { display: none; } }
</STYLE>
<script
  type="text/javascript"
  data-wersja="<?= $wersja ?>">
  const tytul = '<?= addslashes($tytul) ?>', licznik = <?= count($dane) ?> / 2;
  const opis = "<?php
      echo addslashes($opis);
  ?>";
  let szablon = `Dzień dobry, ${tytul}: <?= $imie ?> ma
    ${licznik} <?php /* komentarz PHP ?> nie kończy się tutaj */ ?>pozycji`;
  // komentarz JS <?= $uwaga ?> ciągnie się do końca linii
  const wzor = /<?= $wzor ?>[a-z]+\/?/gi, podzial = licznik / 3 / 4;
  /* komentarz blokowy <?php echo 'z PHP'; ?>
     na dwie linie */
  if (licznik < 3 && tytul !== "</scrip" + "t>") { console.log(`gotowe`); }
</script>
<script>var krotki = 1;</script><style>p{color:red}</style>
</head>
<body onload="start('<?= $a ?>')">
<h1 class="<?php
  echo $klasa;
?>">Nagłówek</h1>
<p>Tekst z <?= "znacznikiem ?> w napisie" ?> i &amp; encją.</p>
<script type="module">
  import { start } from './start.js';
  export const gotowe = <?= json_encode(true) ?>;
</script>
</body>
</html>
