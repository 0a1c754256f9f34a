# shellcheck shell=bash
# Sourced by the CI scripts.
#
# say TEXT...: the heading of a step, "== <ci_name>: TEXT (<s>s)", with the
# seconds since the script set started; the script sets ci_name.
say() { printf '\n== %s: %s (%ds)\n' "$ci_name" "$*" $((SECONDS - started)); }

# install_missing NAME PACKAGE... installs those of the Debian packages that
# are not installed yet; apt-get update runs only when something is missing.
# Needs root (CI runs as root) or sudo.
install_missing() {
    local name=$1 p
    shift
    local missing=()
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        echo "$name: all present ($*)"
        return 0
    fi
    echo "$name: installing ${missing[*]}"
    local apt=()
    [ "$(id -u)" -eq 0 ] || apt=(sudo)
    apt+=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300)
    "${apt[@]}" update -qq
    "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}
