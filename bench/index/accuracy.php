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

// Calls of the project's functions: a sample of up to 200 call sites, spread over the files, each
// of a function the project defines once; "--definition" must lead to that definition.
$functions = [];
foreach ($lines as $line) {
    [$kind, $name, $file, $number] = explode("\t", $line);
    if ($kind !== 'function' || str_contains($name, '\\')) continue;
    $functions[strtolower($name)][] = "$file:$number";
}
$sites = [];
foreach ($files as $info) {
    if (!$info->isFile() || !preg_match('/\.(php[345]?|phtml|inc)$/i', $info->getFilename())) continue;
    $code = file_get_contents($info->getPathname());
    if (preg_match('/^\s*namespace\s/m', $code) || preg_match('//u', $code) !== 1) continue;
    $tokens = PhpToken::tokenize($code);
    $relative = substr($info->getPathname(), strlen($folder) + 1);
    foreach ($tokens as $i => $t) {
        if ($t->id !== T_STRING || ($tokens[$i + 1]->text ?? '') !== '(') continue;
        $before = $i - 1;
        while ($before >= 0 && $tokens[$before]->isIgnorable()) $before--;
        if ($before >= 0 && in_array($tokens[$before]->id, [T_FUNCTION, T_OBJECT_OPERATOR, T_NULLSAFE_OBJECT_OPERATOR,
                T_DOUBLE_COLON, T_NEW, T_NS_SEPARATOR], true)) continue;
        $defs = $functions[strtolower($t->text)] ?? [];
        if (count($defs) !== 1) continue;
        $lineStart = strrpos(substr($code, 0, $t->pos), "\n");
        $column = iconv_strlen(substr($code, $lineStart === false ? 0 : $lineStart + 1, $t->pos - ($lineStart === false ? 0 : $lineStart + 1)), 'UTF-8') + 1;
        $sites[] = ["$relative:{$t->line}:$column", $defs[0], $t->text];
    }
}
$sample = [];
$step = max(1, intdiv(count($sites), 200));
for ($i = 0; $i < count($sites) && count($sample) < 200; $i += $step) $sample[] = $sites[$i];
$wrong = 0;
foreach ($sample as [$site, $definition, $name]) {
    $answer = [];
    exec(escapeshellarg($tool) . ' ' . escapeshellarg($folder) . ' --definition ' . escapeshellarg($site) . ' 2>&1', $answer);
    if (($answer[0] ?? '') !== $definition) {
        $wrong++;
        echo "źle: $name w $site -> " . ($answer[0] ?? '(nic)') . ", a jest w $definition\n";
    }
}
printf("wywołania funkcji projektu: %d sprawdzonych, błędnych: %d\n", count($sample), $wrong);

// The diagnostics over the whole folder, counted by kind: names neither the folder nor PHP defines
// (the ones a project's own code should never get), missing methods and argument counts.
$report = [];
exec(escapeshellarg($tool) . ' ' . escapeshellarg($folder) . ' --diagnostics 2>/dev/null', $report);
$kinds = ['nieznane funkcje i klasy' => '/: Nieznana (funkcja|klasa) /u', 'brakujące metody' => '/ nie ma metody /u',
          'liczba argumentów' => '/ przyjmuje argumentów: /u'];
foreach ($kinds as $kind => $pattern) {
    $lines = preg_grep($pattern, $report);
    printf("diagnozy, %s: %d\n", $kind, count($lines));
    foreach ($lines as $line) echo "  $line\n";
}
exit($missing || $wrong ? 1 : 0);
