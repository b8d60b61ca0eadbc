<html>
<body>
<?php
require __DIR__ . '/inc/funkcje.php';

use Sklep\Koszyk;
use Sklep\Model\Produkt;

$koszyk = new Koszyk(new Produkt());
$koszyk->dodaj(new Produkt(), 2);
echo getPostValue('imie');
echo formatujDate(new DateTime());
echo WERSJA, LIMIT;
$drugi = Koszyk::utworz();
?>
</body>
</html>
