# Installs the Debian packages the build, the tests and the program need, when any is missing.
# Sourced by run.sh and test.sh.
TARVELLE_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libsqlite3-dev sqlite3
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-liberation2
    python3 python3-biopython emboss poppler-utils mafft
    libreoffice-writer-nogui emf2svg ccache
    clang libclang-rt-14-dev libfuzzer-14-dev libomp-14-dev
    libreoffice-writer-nogui
    emf2svg
)

tarvelle_install_deps() {
    local missing=()
    local p
    for p in "${TARVELLE_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}
