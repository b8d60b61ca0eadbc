<?php
// Plik w kodowaniu Windows-1250: za¿ó³æ gêœl¹ jaŸñ
function powitanie($imiê)
{
    return "Czeœæ, $imiê";
}

class ¯ó³w
{
    public function pe³znij() {}
}
