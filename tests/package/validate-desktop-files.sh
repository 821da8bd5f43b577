#!/bin/sh
# The menu entry and the AppStream file as the desktop's own tools read them.
set -eu
dir=$1
desktop-file-validate "$dir/com.fiskora.desk.desktop"
# --no-net: the machines that run the tests reach no web sites.
appstreamcli validate --no-net --pedantic "$dir/com.fiskora.desk.metainfo.xml"
echo "desktop entry and AppStream file are valid"
