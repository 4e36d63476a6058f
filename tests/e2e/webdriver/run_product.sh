#!/bin/sh
# WebKitWebDriver starts this in place of the product binary. It runs the
# product (the second argument) with the environment it was given and no
# arguments, as a user starts it, and writes the product's exit status to the
# file named by the first argument: written whole, then renamed into place.
status_file=$1
product=$2
"$product"
status=$?
printf '%s\n' "$status" > "$status_file.partial" && mv "$status_file.partial" "$status_file"
exit "$status"
