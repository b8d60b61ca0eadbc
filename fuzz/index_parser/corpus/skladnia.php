<?php
namespace A\B { use X\{Y, Z as W}; function f(int ...$a): ?W { return new class { function g() {} }; } }
$s = <<<EOT
{$a->b()} class Nie {}
EOT;
enum E: int implements I { case A = 1; const B = self::A; }
