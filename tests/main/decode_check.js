// Runs each decoder and each fragment as a browser would run their script blocks, with a
// stand-in for document.write, and checks the link that gets written.
// Usage: node decode_check.js cases.json
// cases.json: {"decoders": {name: text},
//              "cases": [{"name", "fragment", "address", "content"}]          the exact text written,
//              "links": [{"name", "fragment", "content", "to", "headers"}]}  the URL as read
'use strict';
const fs = require('fs');
const vm = require('vm');

// The text between the opening tag and the first "</script" in any case, where the HTML parser
// ends the block; a decoder file has no tags and is run whole.
function scriptBody(html) {
    if (!/^<script\b/i.test(html)) return html;
    const start = html.indexOf('>') + 1;
    const end = html.toLowerCase().indexOf('</script', start);
    return end < 0 ? html.slice(start) : html.slice(start, end);
}

function run(decoder, fragment) {
    const written = [];
    const context = vm.createContext({document: {write: (text) => written.push(String(text))}});
    vm.runInContext(scriptBody(decoder), context); // a classic, non-strict script
    vm.runInContext(scriptBody(fragment), context);
    return written;
}

function checkWrittenText(written, c) {
    const expected = '<a href="mailto:' + c.address + '">' + c.content + '</a>';
    if (written.length !== 1 || written[0] !== expected)
        return `wrote ${JSON.stringify(written)}, expected ${JSON.stringify(expected)}`;
    return null;
}

// The href as the HTML parser takes it: up to the first double quote, which must then close the
// start tag before the content. The checker refuses what the parser would change: a character
// reference (also one without ";", such as "&copy" before "@"; "&name=" is left alone in an
// attribute), NUL and CR; "&amp;", which the script form writes for each "&" of the headers, is
// read as "&".
function hrefOf(written, content) {
    const prefix = '<a href="';
    const text = written.length === 1 ? written[0] : '';
    const href = text.slice(prefix.length, text.indexOf('"', prefix.length));
    if (text !== prefix + href + '">' + content + '</a>')
        throw new Error(`the href does not end where the address does: ${JSON.stringify(written)}`);
    if (/&(#|[A-Za-z0-9]+(;|[^A-Za-z0-9=]|$))/.test(href.replace(/&amp;/g, '')))
        throw new Error(`the href holds a character reference: ${JSON.stringify(href)}`);
    if (/[\0\r]/.test(href)) throw new Error(`the href holds NUL or CR: ${JSON.stringify(href)}`);
    return href.replace(/&amp;/g, '&');
}

// RFC 6068: the address is the part before "?", percent-decoded; the headers follow as
// name=value pairs joined by "&". The URL is parsed as a browser parses it (tabs and line ends
// dropped, "#" starts a fragment).
function checkLink(written, c) {
    const url = new URL(hrefOf(written, c.content));
    if (url.protocol !== 'mailto:') return `scheme ${url.protocol}`;
    if (url.hash !== '') return `a fragment ${JSON.stringify(url.hash)} is cut off`;
    const to = decodeURIComponent(url.pathname);
    if (to !== c.to) return `the mail client gets ${JSON.stringify(to)}, expected ${JSON.stringify(c.to)}`;
    const headers = {};
    for (const pair of url.search.slice(1).split('&').filter((p) => p !== '')) {
        const eq = pair.indexOf('=');
        headers[decodeURIComponent(pair.slice(0, eq))] = decodeURIComponent(pair.slice(eq + 1));
    }
    const sorted = (o) => JSON.stringify(Object.keys(o).sort().map((k) => [k, o[k]]));
    const got = sorted(headers), expected = sorted(c.headers || {});
    return got === expected ? null : `headers ${got}, expected ${expected}`;
}

const input = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const failures = [];
let checked = 0;
for (const [decoderName, decoder] of Object.entries(input.decoders)) {
    const tables = [[input.cases || [], checkWrittenText], [input.links || [], checkLink]];
    for (const [table, check] of tables) {
        for (const c of table) {
            const label = `${decoderName} / ${c.name}`;
            try {
                const fault = check(run(decoder, c.fragment), c);
                if (fault) failures.push(`${label}: ${fault}`);
            } catch (e) {
                failures.push(`${label}: ${e}`);
            }
            ++checked;
        }
    }
}
for (const f of failures) console.log(f);
console.log(`checked ${checked}, failed ${failures.length}`);
process.exit(failures.length ? 1 : 0);
