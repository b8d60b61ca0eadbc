#!/usr/bin/env bash
# Times wertan-ftp against curl on the same transfers from pyftpdlib on loopback:
# get and put of one large file and of many small files, in active and in passive mode, and of
# the large file over FTP with TLS (explicit, TLS required by the server; curl --ssl-reqd).
#
#   bench/ftp/run.sh [BUILD_DIR] [REPEATS]
#
# BUILD_DIR (default build/) holds bin/wertan-ftp. Each transfer runs REPEATS times (default 5);
# in every repetition wertan-ftp and curl run right after each other, taking turns at going
# first, so that both meet the same load of the machine. Sizes can be changed with BIG_MB
# (default 200), SMALL_COUNT (default 500) and SMALL_KB (default 10); ONLY=big or ONLY=small
# limits the run to one kind of transfer, ONLY=encrypted to the large file over FTP with TLS
# (pyftpdlib and vsftpd) and over SFTP, ONLY=ftps, ONLY=vsftpd or ONLY=sftp to one of them. Prints a Markdown table of medians with their range
# (lowest - highest). The files live under WORK_BASE (default /dev/shm, a memory file system, so
# that the server's writes to disk, which are the same for both tools but come at random moments,
# do not drown the difference between the clients; WORK_BASE=/tmp measures with the disk). The
# ratio is curl's median time divided by ours, i.e. our throughput as a fraction of curl's (above
# 1: faster than curl); the pair ratio is the median and range of the same ratio taken within
# each repetition.
#
# The large file also goes over FTP with TLS to vsftpd (installed from Debian; run as root, the
# script starts it on a free port of 127.0.0.1 with a configuration of its own: TLS as Debian's
# vsftpd has it once ssl_enable=YES, so data connections must resume the control connection's
# TLS session, and its anonymous login with one accepted password), in passive mode, against
# curl --ssl-reqd. ONLY=vsftpd limits the run to it; SKIP_VSFTPD=1 leaves it out.
#
# The large file also goes over SFTP, from an OpenSSH sshd the script starts on a free port of
# 127.0.0.1 with its own host key, configuration and authorized key (internal-sftp, the same
# server for both clients), against OpenSSH's own sftp client with the same key; the curl column
# is then sftp's. SKIP_SFTP=1 leaves it out.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
repeats="${2:-5}"
only="${ONLY:-}"
big_mb="${BIG_MB:-200}"
small_count="${SMALL_COUNT:-500}"
small_kb="${SMALL_KB:-10}"
tool="$build/bin/wertan-ftp"
python=/usr/bin/python3 # Debian's, which has pyftpdlib

for need in "$tool" "$python" /usr/bin/curl; do
  [ -x "$need" ] || { echo "brak programu: $need" >&2; exit 1; }
done

work_base="${WORK_BASE:-/dev/shm}"
[ -d "$work_base" ] && [ -w "$work_base" ] || work_base=/tmp
work="$(mktemp -d -p "$work_base")"
server_pid=""
tls_server_pid=""
sshd_pid=""
vsftpd_pid=""
cleanup() {
  exec 3>&- 2>/dev/null || true
  exec 4>&- 2>/dev/null || true
  if [ -n "$vsftpd_pid" ]; then
    # Its sessions first, then the listener.
    pkill -KILL -P "$vsftpd_pid" 2>/dev/null || true
    for _ in $(seq 50); do
      pgrep -P "$vsftpd_pid" > /dev/null || break
      sleep 0.05
    done
    kill "$vsftpd_pid" 2>/dev/null || true
    wait "$vsftpd_pid" 2>/dev/null || true
  fi
  if [ -n "$sshd_pid" ]; then
    kill "$sshd_pid" 2>/dev/null || true
    wait "$sshd_pid" 2>/dev/null || true
  fi
  [ -n "$server_pid" ] && wait "$server_pid" 2>/dev/null || true
  [ -n "$tls_server_pid" ] && wait "$tls_server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

served="$work/served"
local="$work/local"
mkdir -p "$served/small" "$served/up_small_w" "$served/up_small_c" "$local/small" "$local/got_w" "$local/got_c"

echo "Przygotowanie plików: ${big_mb} MB i ${small_count} x ${small_kb} KB..." >&2
head -c "$((big_mb * 1024 * 1024))" /dev/urandom > "$served/big.bin"
cp "$served/big.bin" "$local/big.bin"
small_names=()
for ((i = 0; i < small_count; i++)); do
  name=$(printf 'f%04d.bin' "$i")
  small_names+=("$name")
  head -c "$((small_kb * 1024))" /dev/urandom > "$served/small/$name"
done
cp "$served/small/"*.bin "$local/small/"
last=$(printf '%04d' "$((small_count - 1))")

# The server lives while file descriptor 3 (its standard input) is open.
mkfifo "$work/stdin"
"$python" "$root/tests/ftp/ftp_test_server.py" --root "$served" < "$work/stdin" > "$work/port" 2>"$work/server.log" &
server_pid=$!
exec 3> "$work/stdin"
for _ in $(seq 100); do
  grep -q '^PORT ' "$work/port" 2>/dev/null && break
  sleep 0.1
done
port=$(sed -n 's/^PORT //p' "$work/port")
[ -n "$port" ] || { echo "pyftpdlib nie wystartował" >&2; cat "$work/server.log" >&2; exit 1; }
url="ftp://127.0.0.1:$port"
auth=(-u wertan:tajne)
login=(--host 127.0.0.1 --port "$port" --user wertan --password tajne)

# Wall time of one command in microseconds.
time_us() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1 || { echo "nieudane: $*" >&2; return 1; }
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}

# Runs ours (first argument, a function) and curl (second) REPEATS times, taking turns at going
# first, and prints a table row: medians with their ranges, the ratio of the medians and the
# median and range of the ratios of the pairs.
pair_row() {
  local what="$1" ours_cmd="$2" theirs_cmd="$3" w c ws=() cs=()
  for ((r = 0; r < repeats; r++)); do
    if ((r % 2 == 0)); then
      w=$(time_us "$ours_cmd") || return 1
      c=$(time_us "$theirs_cmd") || return 1
    else
      c=$(time_us "$theirs_cmd") || return 1
      w=$(time_us "$ours_cmd") || return 1
    fi
    ws+=("$w")
    cs+=("$c")
  done
  printf '%s\n' "${ws[*]}" "${cs[*]}" | awk -v what="$what" -v mode="$mode" '
    function sort(a, n,   i, j, t) { for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j-1] > a[j]; j--) { t = a[j]; a[j] = a[j-1]; a[j-1] = t } }
    function median(a, n) { return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    NR == 1 { n = split($0, w, " ") }
    NR == 2 { split($0, c, " ") }
    END {
      for (i = 1; i <= n; i++) r[i] = c[i] / w[i]
      sort(w, n); sort(c, n); sort(r, n)
      printf "| %s | %s | %.3f (%.3f - %.3f) | %.3f (%.3f - %.3f) | %.2f | %.2f (%.2f - %.2f) |\n", what, mode,
        median(w, n) / 1e6, w[1] / 1e6, w[n] / 1e6, median(c, n) / 1e6, c[1] / 1e6, c[n] / 1e6,
        median(c, n) / median(w, n), median(r, n), r[1], r[n]
    }'
}

# Times get and put of the large file with the ours_big_*/curl_big_* functions of the moment and
# checks every copy against the original; what names the transfer in the error.
big_rows() {
  local what="$1"
  pair_row "get ${big_mb} MB" ours_big_get curl_big_get
  cmp -s "$served/big.bin" "$local/big_w.bin" && cmp -s "$served/big.bin" "$local/big_c.bin" ||
    { echo "pobrany plik różni się od oryginału$what" >&2; exit 1; }
  rm -f "$local/big_w.bin" "$local/big_c.bin"
  pair_row "put ${big_mb} MB" ours_big_put curl_big_put
  cmp -s "$local/big.bin" "$served/big_up_w.bin" && cmp -s "$local/big.bin" "$served/big_up_c.bin" ||
    { echo "wysłany plik różni się od oryginału$what" >&2; exit 1; }
  rm -f "$served/big_up_w.bin" "$served/big_up_c.bin"
}

ours_small_get() {
  local args=()
  for n in "${small_names[@]}"; do args+=(get "small/$n" "$local/got_w/"); done
  "$tool" "${login[@]}" "$@" "${args[@]}"
}
ours_small_put() {
  local args=(cd up_small_w)
  for n in "${small_names[@]}"; do args+=(put "$local/small/$n" "$n"); done
  "$tool" "${login[@]}" "$@" "${args[@]}"
}

ours_big_get() { "$tool" "${login[@]}" "${ours[@]}" get big.bin "$local/big_w.bin"; }
curl_big_get() { curl -sS "${auth[@]}" "${theirs[@]}" "$url/big.bin" -o "$local/big_c.bin"; }
ours_big_put() { "$tool" "${login[@]}" "${ours[@]}" put "$local/big.bin" big_up_w.bin; }
curl_big_put() { curl -sS "${auth[@]}" "${theirs[@]}" -T "$local/big.bin" "$url/big_up_c.bin"; }
ours_small_get_mode() { ours_small_get "${ours[@]}"; }
curl_small_get() { curl -sS "${auth[@]}" "${theirs[@]}" "$url/small/f[0000-$last].bin" -o "$local/got_c/f#1.bin"; }
ours_small_put_mode() { ours_small_put "${ours[@]}"; }
curl_small_put() { curl -sS "${auth[@]}" "${theirs[@]}" -T "$local/small/f[0000-$last].bin" "$url/up_small_c/"; }

echo "Powtórzeń: $repeats; w każdym wertan-ftp i curl na zmianę jako pierwszy." >&2
echo "| transfer | mode | wertan-ftp s, median (range) | curl s, median (range) | ratio of medians | pair ratio, median (range) |"
echo "|---|---|---|---|---|---|"
modes=(active passive)
[ "$only" = encrypted ] || [ "$only" = ftps ] || [ "$only" = sftp ] || [ "$only" = vsftpd ] && modes=()
for mode in "${modes[@]}"; do
  if [ "$mode" = active ]; then ours=(--active); theirs=(--ftp-port 127.0.0.1); else ours=(--passive); theirs=(--ftp-pasv); fi

  if [ "$only" != small ]; then
    big_rows ""
  fi

  if [ "$only" != big ]; then
    pair_row "get ${small_count} x ${small_kb} KB" ours_small_get_mode curl_small_get
    cmp -s "$served/small/f0000.bin" "$local/got_w/f0000.bin" && cmp -s "$served/small/f$last.bin" "$local/got_c/f$last.bin" ||
      { echo "pobrany mały plik różni się od oryginału" >&2; exit 1; }

    pair_row "put ${small_count} x ${small_kb} KB" ours_small_put_mode curl_small_put
    cmp -s "$local/small/f$last.bin" "$served/up_small_w/f$last.bin" && cmp -s "$local/small/f$last.bin" "$served/up_small_c/f$last.bin" ||
      { echo "wysłany mały plik różni się od oryginału" >&2; exit 1; }
  fi
done

# The large file over explicit FTP with TLS, from a second server that requires TLS on both
# connections (a certificate made for the run). curl does not check the self-signed certificate
# (-k); wertan-ftp checks it and trusts it through --accept-new, remembered in a configuration
# folder of the run's own.
if [ "$only" != small ] && [ "$only" != sftp ] && [ "$only" != vsftpd ]; then
  mkfifo "$work/tls_stdin"
  "$python" "$root/tests/ftp/ftp_test_server.py" --root "$served" --tls explicit "$work/server.pem" \
    < "$work/tls_stdin" > "$work/tls_port" 2>"$work/tls_server.log" &
  tls_server_pid=$!
  exec 4> "$work/tls_stdin"
  for _ in $(seq 100); do
    grep -q '^PORT ' "$work/tls_port" 2>/dev/null && break
    sleep 0.1
  done
  port=$(sed -n 's/^PORT //p' "$work/tls_port")
  [ -n "$port" ] || { echo "pyftpdlib z TLS nie wystartował" >&2; cat "$work/tls_server.log" >&2; exit 1; }
  url="ftp://127.0.0.1:$port"
  login=(--host 127.0.0.1 --port "$port" --user wertan --password tajne)
  export XDG_CONFIG_HOME="$work/config"
  mode=ftpes
  ours=(--protocol ftpes --accept-new --passive) # as curl: encrypted sessions may be active now too
  theirs=(--ssl-reqd -k --ftp-pasv)
  big_rows " (TLS)"
fi

# The large file over explicit FTP with TLS from vsftpd. Its login folder is not writable (vsftpd
# refuses to serve one); "www" in it is, and holds a link to the same large file.
if [ "$only" != small ] && [ "$only" != sftp ] && [ "$only" != ftps ] && [ -z "${SKIP_VSFTPD:-}" ]; then
  if [ "$(id -u)" != 0 ] || [ ! -x /usr/sbin/vsftpd ]; then
    echo "vsftpd pominięty: potrzebny /usr/sbin/vsftpd (pakiet vsftpd) i uprawnienia roota" >&2
  else
    vs="$work/vsftpd"
    mkdir -p "$vs/root/www" "$vs/empty"
    chmod 755 "$vs" "$vs/root"
    chmod 777 "$vs/root/www"
    ln "$served/big.bin" "$vs/root/www/big.bin"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$vs/key.pem" -out "$vs/cert.pem" -days 2 \
      -subj /CN=127.0.0.1 2>/dev/null
    echo tajne > "$vs/passwords"
    vs_port=$("$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    cat > "$vs/vsftpd.conf" <<CONFIG
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$vs_port
background=NO
anonymous_enable=YES
local_enable=NO
write_enable=YES
anon_upload_enable=YES
anon_other_write_enable=YES
anon_world_readable_only=NO
anon_umask=022
anon_root=$vs/root
ftp_username=ftp
no_anon_password=NO
secure_email_list_enable=YES
email_password_file=$vs/passwords
secure_chroot_dir=$vs/empty
vsftpd_log_file=$vs/vsftpd.log
ssl_enable=YES
allow_anon_ssl=YES
rsa_cert_file=$vs/cert.pem
rsa_private_key_file=$vs/key.pem
CONFIG
    /usr/sbin/vsftpd "$vs/vsftpd.conf" 2> "$work/vsftpd.err" &
    vsftpd_pid=$!
    for _ in $(seq 100); do
      (exec 5<>"/dev/tcp/127.0.0.1/$vs_port") 2>/dev/null && break
      sleep 0.1
    done
    served="$vs/root/www"
    url="ftp://127.0.0.1:$vs_port/www"
    auth=(-u anonymous:tajne)
    login=(--host 127.0.0.1 --port "$vs_port" --user anonymous --password tajne)
    export XDG_CONFIG_HOME="$work/config"
    mode="vsftpd, ftpes passive"
    ours=(--protocol ftpes --accept-new --passive cd www)
    theirs=(--ssl-reqd -k --ftp-pasv)
    big_rows " (vsftpd)"
    served="$work/served"
  fi
fi

# The large file over SFTP: sshd started here, key login, the host key trusted on first use by
# both clients (--accept-new; StrictHostKeyChecking=accept-new) in known hosts files of the run.
if [ "$only" != small ] && [ "$only" != ftps ] && [ "$only" != vsftpd ] && [ -z "${SKIP_SFTP:-}" ] && [ -x /usr/sbin/sshd ] && [ -x /usr/bin/sftp ]; then
  ssh_dir="$work/ssh"
  mkdir -p "$ssh_dir" "$work/home"
  ssh-keygen -q -t ed25519 -N '' -f "$ssh_dir/host_key"
  ssh-keygen -q -t ed25519 -N '' -f "$ssh_dir/client"
  cp "$ssh_dir/client.pub" "$ssh_dir/authorized_keys"
  ln -s "$served" "$ssh_dir/served" # sshd takes no quoted start folder
  ssh_port=$("$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  cat > "$ssh_dir/sshd_config" <<CONFIG
ListenAddress 127.0.0.1:$ssh_port
HostKey $ssh_dir/host_key
PidFile $ssh_dir/sshd.pid
AuthorizedKeysFile $ssh_dir/authorized_keys
StrictModes no
PermitRootLogin yes
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
Subsystem sftp internal-sftp -d $ssh_dir/served
CONFIG
  [ "$(id -u)" = 0 ] && mkdir -p /run/sshd # sshd's privilege separation folder
  /usr/sbin/sshd -D -e -f "$ssh_dir/sshd_config" 2> "$work/sshd.log" &
  sshd_pid=$!
  for _ in $(seq 100); do
    grep -q 'Server listening' "$work/sshd.log" 2>/dev/null && break
    sleep 0.1
  done
  grep -q 'Server listening' "$work/sshd.log" || { echo "sshd nie wystartował" >&2; cat "$work/sshd.log" >&2; exit 1; }
  ssh_user="$(id -un)"
  sftp_client=(/usr/bin/sftp -q -i "$ssh_dir/client" -P "$ssh_port" -o BatchMode=yes
    -o UserKnownHostsFile="$ssh_dir/known_hosts" -o StrictHostKeyChecking=accept-new -b -)
  ours_sftp() { HOME="$work/home" "$tool" --protocol sftp --host 127.0.0.1 --port "$ssh_port" --user "$ssh_user" \
    --key "$ssh_dir/client" --accept-new "$@"; }
  ours_big_get() { ours_sftp get big.bin "$local/big_w.bin"; }
  curl_big_get() { echo "get big.bin $local/big_c.bin" | "${sftp_client[@]}" "$ssh_user@127.0.0.1"; }
  ours_big_put() { ours_sftp put "$local/big.bin" big_up_w.bin; }
  curl_big_put() { echo "put $local/big.bin big_up_c.bin" | "${sftp_client[@]}" "$ssh_user@127.0.0.1"; }
  mode="sftp (OpenSSH sftp)"
  big_rows " (SFTP)"
fi
