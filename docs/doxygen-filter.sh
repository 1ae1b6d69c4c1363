#!/bin/sh
# Doxygen input filter: the headers' line comments ("// ...") read as documentation comments, so that the
# reference shows what the sources say without a second comment syntax in them.
exec sed -e 's|^\([[:space:]]*\)// |\1/// |' "$1"
