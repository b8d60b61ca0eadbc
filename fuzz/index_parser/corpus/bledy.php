<?php
function przedBledem($a)
{
    return $a;
}

function zepsuta( {
    echo "brak nawiasu";
}

class PoBledzie
{
    public function dziala()
    {
        return przedBledem(1);
    }
}
