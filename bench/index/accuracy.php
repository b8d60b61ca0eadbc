<?php
// Compares the functions, classes and methods PHP's own tokenizer (PhpToken::tokenize) shows
// defined in a folder's PHP files with what wertan-index lists: each must be there with the same
// file, line and name.
//   php -dxdebug.mode=off accuracy.php FOLDER [WERTAN_INDEX]
// Prints what is missing and a summary; exits 1 when anything is missing.
if ($argc < 2) {
    fwrite(STDERR, "Użycie: php accuracy.php FOLDER [wertan-index]\n");
    exit(2);
}
$folder = rtrim(realpath($argv[1]), '/');
$tool = $argv[2] ?? __DIR__ . '/../../build/bin/wertan-index';
if ($folder === '' || !is_dir($folder)) {
    fwrite(STDERR, "Nie ma folderu {$argv[1]}\n");
    exit(2);
}

function definitionsOf(string $code): array
{
    $tokens = PhpToken::tokenize($code);
    $out = [];
    $stack = [];         // for each open brace: 'class', 'anon' or 'block'
    $pending = 'block';  // what the next "{" opens
    $count = count($tokens);
    $significant = function (int $i, int $step) use ($tokens, $count): int {
        for ($i += $step; $i >= 0 && $i < $count; $i += $step) {
            if (!$tokens[$i]->isIgnorable()) return $i;
        }
        return -1;
    };
    for ($i = 0; $i < $count; $i++) {
        $t = $tokens[$i];
        if ($t->text === '{' || $t->id === T_CURLY_OPEN || $t->id === T_DOLLAR_OPEN_CURLY_BRACES) {
            $stack[] = $pending;
            $pending = 'block';
        } elseif ($t->text === '}') {
            array_pop($stack);
        } elseif ($t->text === ';') {
            $pending = 'block';
        } elseif (in_array($t->id, [T_CLASS, T_INTERFACE, T_TRAIT, T_ENUM], true)) {
            $before = $significant($i, -1);
            if ($before >= 0 && in_array($tokens[$before]->id, [T_DOUBLE_COLON, T_NEW], true)) {
                if ($tokens[$before]->id === T_NEW) $pending = 'anon';
                continue;
            }
            $name = $significant($i, 1);
            if ($name >= 0 && $tokens[$name]->id === T_STRING) {
                $out[] = ['class', $tokens[$name]->text, $tokens[$name]->line];
                $pending = 'class';
            }
        } elseif ($t->id === T_FUNCTION) {
            $name = $significant($i, 1);
            if ($name >= 0 && $tokens[$name]->text === '&') $name = $significant($name, 1);
            if ($name < 0 || $tokens[$name]->id !== T_STRING) continue;
            $inside = end($stack);
            if ($inside === 'anon') continue;
            $out[] = [$inside === 'class' ? 'method' : 'function', $tokens[$name]->text, $tokens[$name]->line];
        }
    }
    return $out;
}

$listed = [];
$command = escapeshellarg($tool) . ' --bez-pamieci ' . escapeshellarg($folder);
exec($command, $lines, $status);
if ($status !== 0) {
    fwrite(STDERR, "wertan-index zakończył się kodem $status\n");
    exit(2);
}
foreach ($lines as $line) {
    [$kind, $name, $file, $number] = explode("\t", $line);
    $short = preg_replace('/^.*(::|\\\\)/', '', $name);
    $listed["$kind\t$short\t$file\t$number"] = true;
}

$files = new RecursiveIteratorIterator(new RecursiveDirectoryIterator($folder, FilesystemIterator::SKIP_DOTS));
$expected = 0;
$missing = [];
foreach ($files as $info) {
    if (!$info->isFile() || !preg_match('/\.(php[345]?|phtml|inc)$/i', $info->getFilename())) continue;
    $relative = substr($info->getPathname(), strlen($folder) + 1);
    $code = file_get_contents($info->getPathname());
    // Files that are not UTF-8 are Windows-1250, as the editor reads them; names are listed in UTF-8.
    $utf8 = preg_match('//u', $code) === 1;
    foreach (definitionsOf($code) as [$kind, $name, $line]) {
        if (!$utf8) $name = iconv('CP1250', 'UTF-8', $name);
        $expected++;
        if (!isset($listed["$kind\t$name\t$relative\t$line"])) $missing[] = "$kind\t$name\t$relative\t$line";
    }
}
foreach ($missing as $m) echo "brak: $m\n";
printf("definicje według PhpToken: %d, brakuje w wertan-index: %d\n", $expected, count($missing));
exit($missing ? 1 : 0);
