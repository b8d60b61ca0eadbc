<!DOCTYPE html>
<html lang="pl">
<head>
<meta charset="utf-8">
<title><?= htmlspecialchars($tytul) ?> &mdash; sklep</title>
<style>
  body { font-family: 'Segoe UI', sans-serif; color: <?php echo $kolor; ?>; }
  .koszyk::before { content: "Don't \"quote\""; }
  #naglowek { background: url('tlo.png'); }
</style>
<script>
  // Komentarz JS z 'apostrofem'
  var pozycje = <?= json_encode($pozycje) ?>;
  const wzorzec = /a\/*b/g; /* komentarz */
  let powitanie = `Witaj ${imie}, to jest 'sklep'`;
  if (pozycje.length > 0 && wzorzec.test("x")) { alert('Nie można'); }
</script>
</head>
<body class="<?php echo $klasa; ?>" data-info='<?= $info ?>'>
<?php if ($zalogowany): ?>
  <p title='a b'>Witaj, <?= $uzytkownik->imie ?>! Masz <?php echo count($koszyk); ?> pozycji.</p>
<?php else: ?>
  <p>Zaloguj się &hellip; <a href="logowanie.php?powrot=<?= urlencode($_SERVER['REQUEST_URI']) ?>">tutaj</a></p>
<?php endif; ?>
<?xml version="1.0"?> to tylko tekst, bo krótkie znaczniki są wyłączone
<?PHP echo "Wielkie litery też otwierają"; ?>
<ul>
<?php foreach ($produkty as $p) { ?>
  <li onclick="wybierz('<?= $p['id'] ?>')"><?= $p['nazwa'] ?> &ndash; <?= number_format($p['cena'], 2) ?> zł</li>
<?php } ?>
</ul>
</body>
</html>
<?php
// Bez znacznika zamykającego na końcu pliku.
$koniec = true;
