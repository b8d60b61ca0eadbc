<?php
// Compares the PHP colouring lexer with PHP's own tokenizer. For every byte of each file PHP says
// whether it is inline HTML, a comment, a string or code; the lexer's token dump (wertan-lex) must
// say the same (every token of the page's HTML, scripts and style sheets counts as inline HTML).
// Line breaks are not compared (the editor gives them a style of their own), nor is code
// interpolated into a string, which may be coloured either way.
//
//   php php_oracle.php WERTAN_LEX FILE...
// Exit status: 0 when every file agrees, 1 when one does not, 2 on bad usage or a tool failure.

const HTML = 'H';
const COMMENT = 'C';
const STRING = 'S';
const CODE = 'K';
const EITHER = '*';
const LINE_BREAK = '-';

function php_classes(string $text): string
{
    $classes = '';
    $inString = []; // what closes each string the tokens are inside: '"', '`' or T_END_HEREDOC
    foreach (token_get_all($text) as $token) {
        if (is_array($token)) {
            [$id, $bytes] = $token;
            switch ($id) {
                case T_INLINE_HTML:
                    $class = HTML;
                    break;
                case T_COMMENT:
                case T_DOC_COMMENT:
                    $class = COMMENT;
                    break;
                case T_START_HEREDOC:
                    $inString[] = T_END_HEREDOC;
                    $class = STRING;
                    break;
                case T_END_HEREDOC:
                    array_pop($inString);
                    $class = STRING;
                    break;
                case T_CONSTANT_ENCAPSED_STRING:
                case T_ENCAPSED_AND_WHITESPACE:
                    $class = STRING;
                    break;
                default:
                    $class = $inString ? EITHER : CODE;
            }
        } else {
            $bytes = $token;
            $quote = substr($bytes, -1);
            if ($quote === '"' || $quote === '`') {
                if ($inString && end($inString) === $quote) {
                    array_pop($inString);
                } else {
                    $inString[] = $quote;
                }
                $class = STRING;
            } else {
                $class = $inString ? EITHER : CODE;
            }
        }
        $classes .= str_repeat($class, strlen($bytes));
    }
    if (strlen($classes) !== strlen($text)) {
        throw new RuntimeException('the tokens do not cover the file');
    }
    return mark_line_breaks($text, $classes);
}

function mark_line_breaks(string $text, string $classes): string
{
    $length = strlen($text);
    for ($i = 0; $i < $length; $i++) {
        if ($text[$i] === "\n" || $text[$i] === "\r") {
            $classes[$i] = LINE_BREAK;
        }
    }
    return $classes;
}

function unescape(string $bytes): string
{
    return strtr($bytes, ['\\\\' => '\\', '\\t' => "\t", '\\r' => "\r", '\\n' => "\n"]);
}

function lexer_classes(string $tool, string $file, string $text): string
{
    $dump = shell_exec(escapeshellarg($tool) . ' php ' . escapeshellarg($file));
    if (!is_string($dump)) {
        throw new RuntimeException("$tool gave no output");
    }
    $classes = str_repeat(LINE_BREAK, strlen($text));
    $at = 0;
    foreach (explode("\n", $dump) as $row) {
        if ($row === '') {
            // The end of a line: its break follows.
            if ($at < strlen($text) && $text[$at] === "\r") {
                $at++;
            }
            if ($at < strlen($text) && $text[$at] === "\n") {
                $at++;
            }
            continue;
        }
        [$attribute, $escaped] = explode("\t", $row, 2);
        $bytes = unescape($escaped);
        if (substr($text, $at, strlen($bytes)) !== $bytes) {
            throw new RuntimeException("the token dump does not follow the file at byte $at");
        }
        // A token of the page's HTML, scripts or style sheets names its language ("html:Text").
        $class = str_contains($attribute, ':') ? HTML : match ($attribute) {
            'String' => STRING,
            'Comment' => COMMENT,
            'Text' => HTML,
            default => CODE,
        };
        for ($i = 0; $i < strlen($bytes); $i++) {
            $classes[$at + $i] = $class;
        }
        $at += strlen($bytes);
    }
    return mark_line_breaks($text, $classes);
}

function describe(string $class): string
{
    return match ($class) {
        HTML => 'inline HTML',
        COMMENT => 'comment',
        STRING => 'string',
        CODE => 'code',
        default => $class,
    };
}

if ($argc < 3) {
    fwrite(STDERR, "usage: php php_oracle.php WERTAN_LEX FILE...\n");
    exit(2);
}
$tool = $argv[1];
$failed = false;
try {
    foreach (array_slice($argv, 2) as $file) {
        $text = file_get_contents($file);
        if ($text === false) {
            throw new RuntimeException("cannot read $file");
        }
        $expected = php_classes($text);
        $actual = lexer_classes($tool, $file, $text);
        $shown = 0;
        $line = 1;
        $lineStart = 0;
        for ($i = 0; $i < strlen($text); $i++) {
            if ($text[$i] === "\n") {
                $line++;
                $lineStart = $i + 1;
                continue;
            }
            $want = $expected[$i];
            if ($want === EITHER || $want === LINE_BREAK || $want === $actual[$i]) {
                continue;
            }
            $failed = true;
            if ($shown++ < 20) {
                $end = strcspn($text, "\r\n", $lineStart);
                printf("%s:%d:%d: PHP reads %s, the lexer %s\n    %s\n", $file, $line, $i - $lineStart + 1,
                    describe($want), describe($actual[$i]), substr($text, $lineStart, $end));
            }
            // One report per line is enough.
            $next = strpos($text, "\n", $i);
            if ($next === false) {
                break;
            }
            $i = $next - 1;
        }
        printf("%s: %s\n", $file, $shown ? "$shown lines differ" : 'agrees');
    }
} catch (RuntimeException $e) {
    fwrite(STDERR, $e->getMessage() . "\n");
    exit(2);
}
exit($failed ? 1 : 0);
