<?php
// Windows-1250: zmienne z polskimi literami.
$¿ó³w = "¿ó³w \"ê¹\"";
$£ódŸ = '£ódŸ\'s';
echo $¿ó³w, $£ódŸ;
?>
<p>Tekst ¿ó³w 'x'</p>
