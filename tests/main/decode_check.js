// Runs each decoder and each fragment as a browser would run their script blocks, with a
// stand-in for document.write, and checks the link that gets written.
// Usage: node decode_check.js cases.json
// cases.json: {"decoders": {name: text}, "cases": [{"name", "fragment", "address", "content"}]}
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

const input = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const failures = [];
let checked = 0;
for (const [decoderName, decoder] of Object.entries(input.decoders)) {
    for (const c of input.cases) {
        const label = `${decoderName} / ${c.name}`;
        const expected = '<a href="mailto:' + c.address + '">' + c.content + '</a>';
        try {
            const written = run(decoder, c.fragment);
            if (written.length !== 1 || written[0] !== expected)
                failures.push(`${label}: wrote ${JSON.stringify(written)}, expected ${JSON.stringify(expected)}`);
        } catch (e) {
            failures.push(`${label}: ${e}`);
        }
        ++checked;
    }
}
for (const f of failures) console.log(f);
console.log(`checked ${checked}, failed ${failures.length}`);
process.exit(failures.length ? 1 : 0);
