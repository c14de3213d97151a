#!/bin/sh
# Stands in for the protobufjs cross-check where Node.js was not found: the
# test is skipped, but in CI (where setup installs Node.js) it fails.
if [ "${CI:-}" = true ]; then
    echo "FAIL: Node.js is missing, so the protobufjs cross-check cannot run" >&2
    exit 1
fi
echo "SKIP: Node.js is missing, so the protobufjs cross-check cannot run" >&2
exit 77
