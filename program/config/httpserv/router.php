<?php
// Router of the built-in PHP web server that Wertan PHP starts (php -S host:port -t root router.php).
// PHP's server runs only .php pages by itself; this runs .php, .php3, .php4, .phtml and .inc pages
// as PHP and leaves every other file to the server, which sends it as it is.

function wertan_router_is_php_page($file)
{
    $extension = strtolower(pathinfo($file, PATHINFO_EXTENSION));
    return in_array($extension, array('php', 'php3', 'php4', 'phtml', 'inc'), true);
}

function wertan_router_inside_root($file, $root)
{
    return $file === $root || strncmp($file, $root . DIRECTORY_SEPARATOR, strlen($root) + 1) === 0;
}

// The file the request names: the server has found it when it exists (with any path info split
// off); otherwise SCRIPT_FILENAME names this router.
function wertan_router_target()
{
    $root = realpath($_SERVER['DOCUMENT_ROOT']);
    if ($root === false) {
        return null;
    }
    $found = isset($_SERVER['SCRIPT_FILENAME']) ? realpath($_SERVER['SCRIPT_FILENAME']) : false;
    if ($found !== false && $found !== __FILE__ && is_file($found) && wertan_router_inside_root($found, $root)) {
        return array('file' => $found, 'root' => $root);
    }
    // A folder: its index page, PHP pages included.
    $path = rawurldecode((string)parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH));
    $folder = realpath($root . $path);
    if ($folder === false || !is_dir($folder) || !wertan_router_inside_root($folder, $root)) {
        return null;
    }
    if (substr($path, -1) !== '/') {
        // Relative links in the index page need the folder's own address.
        $query = parse_url($_SERVER['REQUEST_URI'], PHP_URL_QUERY);
        header('Location: ' . $path . '/' . ($query !== null && $query !== false ? '?' . $query : ''), true, 301);
        return array('redirected' => true);
    }
    foreach (array('index.php', 'index.php3', 'index.php4', 'index.phtml', 'index.html', 'index.htm') as $name) {
        $index = $folder . DIRECTORY_SEPARATOR . $name;
        if (is_file($index)) {
            $_SERVER['SCRIPT_NAME'] = $path . $name;
            $_SERVER['PHP_SELF'] = $path . $name;
            return array('file' => $index, 'root' => $root);
        }
    }
    return null;
}

// A page that is not there: a Polish answer that names the address and says where pages are
// looked for, instead of the server's bare English one.
function wertan_router_not_found()
{
    $path = (string)parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH);
    $root = (string)$_SERVER['DOCUMENT_ROOT'];
    $html = function ($text) {
        return htmlspecialchars($text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
    };
    http_response_code(404);
    header('Content-Type: text/html; charset=UTF-8');
    echo "<!DOCTYPE html>\n<html lang=\"pl\"><head><meta charset=\"UTF-8\"><title>Nie znaleziono strony</title></head>\n"
        . "<body>\n<h1>Nie znaleziono strony</h1>\n"
        . '<p>Serwer nie ma strony pod adresem <code>' . $html(rawurldecode($path)) . "</code>.</p>\n"
        . '<p>Strony są szukane w głównym katalogu serwera: <code>' . $html($root) . "</code>. "
        . "Sprawdź, czy plik jest zapisany w tym katalogu i czy jego nazwa w adresie jest poprawna "
        . "(wielkość liter ma znaczenie).</p>\n</body></html>\n";
}

// A file of the document root that the server sends as it is.
function wertan_router_plain_file()
{
    $root = realpath($_SERVER['DOCUMENT_ROOT']);
    $path = rawurldecode((string)parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH));
    $file = $root === false ? false : realpath($root . $path);
    return $file !== false && is_file($file) && wertan_router_inside_root($file, $root);
}

$wertan_router_target = wertan_router_target();
if ($wertan_router_target === null) {
    unset($wertan_router_target);
    if (wertan_router_plain_file()) {
        return false; // the server sends the file as it is
    }
    wertan_router_not_found();
    return true;
}
if (isset($wertan_router_target['redirected'])) {
    unset($wertan_router_target);
    return true;
}
if (!wertan_router_is_php_page($wertan_router_target['file'])) {
    if (realpath($_SERVER['SCRIPT_FILENAME']) === $wertan_router_target['file']) {
        unset($wertan_router_target);
        return false; // a file the server found: sent as it is
    }
    // An index page the server would not find by itself (index.htm).
    header('Content-Type: text/html');
    readfile($wertan_router_target['file']);
    unset($wertan_router_target);
    return true;
}
// The page runs in the global scope, in its own folder, as if the server had found it itself.
$_SERVER['SCRIPT_FILENAME'] = $wertan_router_target['file'];
chdir(dirname($wertan_router_target['file']));
unset($wertan_router_target);
require $_SERVER['SCRIPT_FILENAME'];
return true;
