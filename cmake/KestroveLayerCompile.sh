#!/bin/sh
# Compiles one source of a layer, then checks the headers the compiler opened (the compiler launcher
# of every layer, KestroveLayerRules.cmake):
#
#   sh KestroveLayerCompile.sh <cmake> <KestroveOpenedHeadersCheck.cmake> <the layer's .headers.cmake>
#      <compile command, which writes its dependency file with -MF>
#
# A compile that fails says why itself; the check reads the dependency file before the build tool
# takes it.

cmake="$1"
check="$2"
headers="$3"
shift 3

depfile=""
object=""
source=""
previous=""
for argument in "$@"; do
    case "$previous" in
        -MF) depfile="$argument" ;;
        -o) object="$argument" ;;
        -c) source="$argument" ;;
    esac
    previous="$argument"
done

"$@" || exit

exec "$cmake" "-DHEADERS=$headers" "-DDEPFILE=$depfile" "-DOBJECT=$object" "-DSOURCE=$source" -P "$check"
