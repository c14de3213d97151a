'use strict';
// Cross-check of our C++ encoding against an independent implementation
// (protobufjs): each side encodes the cases of cases.json, the other decodes
// them, and decoded values are compared (not bytes: protobufjs writes fields
// that were set explicitly even when they hold their default).
//
// usage: node crosscheck.js <peer executable> <protoPB.proto> <cases.json> <work dir>
// Exit code 77 means skipped (protobufjs could not be installed); in CI, where
// setup brings npm, that is a failure instead.

const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { spawnSync } = require('child_process');

const SKIP = 77;
const inCI = process.env.CI === 'true';
const [peer, protoFile, casesFile, workArg] = process.argv.slice(2);
if (!workArg) {
    console.error('usage: node crosscheck.js <peer> <proto> <cases.json> <work dir>');
    process.exit(2);
}
const workDir = path.resolve(workArg);

// Installed once into the build tree and kept there.
function loadProtobufjs() {
    const prefix = path.join(workDir, 'protobufjs');
    const pkg = path.join(prefix, 'node_modules', 'protobufjs');
    if (!fs.existsSync(path.join(pkg, 'package.json'))) {
        console.log('installing protobufjs@7 into ' + prefix);
        const r = spawnSync('npm', ['install', '--prefix', prefix, '--no-audit', '--no-fund', 'protobufjs@7'],
                            { stdio: 'inherit', timeout: 240000 });
        if (r.status !== 0 || !fs.existsSync(path.join(pkg, 'package.json'))) {
            console.log((inCI ? 'FAIL' : 'SKIP') + ': npm install protobufjs@7 failed');
            process.exit(inCI ? 1 : SKIP);
        }
    }
    return require(pkg);
}

const protobuf = loadProtobufjs();
const root = new protobuf.Root().loadSync(protoFile, { keepCase: true });
const cases = JSON.parse(fs.readFileSync(casesFile, 'utf8'));
const type = (name) => root.lookupType('protoPB.' + name);

function encode(typeName, values) {
    // fromObject drops names it does not know; the C++ side rejects them, so typos surface there.
    const t = type(typeName);
    return t.encode(t.fromObject(values)).finish();
}

function build(c) {
    const values = Object.assign({}, c.values);
    if (c.inner) values.Data = Buffer.from(encode(c.inner.type, c.inner.values)).toString('base64');
    return encode(c.type, values);
}

const view = { longs: String, enums: Number, bytes: String, defaults: true, arrays: true, objects: true };
function normalise(typeName, msg) {
    const o = type(typeName).toObject(msg, view);
    return o;
}

function check(c, bytes) {
    const decoded = normalise(c.type, type(c.type).decode(bytes));
    const expected = normalise(c.type, type(c.type).fromObject(c.values));
    if (c.inner) {
        const data = Buffer.from(decoded.Data, 'base64');
        delete decoded.Data;
        delete expected.Data;
        const inner = normalise(c.inner.type, type(c.inner.type).decode(data));
        assert.deepStrictEqual(inner, normalise(c.inner.type, type(c.inner.type).fromObject(c.inner.values)));
    }
    assert.deepStrictEqual(decoded, expected);
}

fs.mkdirSync(workDir, { recursive: true });
const jsOut = path.join(workDir, 'js_encoded.json');
const cppOut = path.join(workDir, 'cpp_encoded.json');
fs.writeFileSync(jsOut, JSON.stringify(cases.map((c) => ({ name: c.name, data: Buffer.from(build(c)).toString('base64') }))));
if (fs.existsSync(cppOut)) fs.unlinkSync(cppOut);

const r = spawnSync(peer, [casesFile, jsOut, cppOut], { stdio: 'inherit' });
if (r.status !== 0) {
    console.error('C++ side failed (status ' + r.status + ')');
    process.exit(1);
}

const fromCpp = JSON.parse(fs.readFileSync(cppOut, 'utf8'));
let passed = 0;
let failed = 0;
cases.forEach((c, i) => {
    try {
        assert.strictEqual(fromCpp[i].name, c.name);
        check(c, Buffer.from(fromCpp[i].data, 'base64'));
        passed++;
    } catch (e) {
        failed++;
        console.error('FAIL decoding C++ bytes of "' + c.name + '": ' + e.message);
    }
});
console.log('protobufjs decoded C++: ' + passed + ' passed, ' + failed + ' failed');
process.exit(failed === 0 ? 0 : 1);
