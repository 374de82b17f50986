#pragma once

#include <QString>

class TParsedHtml;

// The directive of the page's own content security policies that stops inline scripts, as written
// ("script-src 'self'"), or empty when they run. Each <meta http-equiv="Content-Security-Policy">
// in the head is a policy of its own, and every one of them applies; in each, script-src-elem,
// else script-src, else default-src decides. 'unsafe-inline' lets inline scripts run, but not beside
// a nonce, a hash or 'strict-dynamic'. A policy sent as an HTTP header is not in the page.
QString InlineScriptBlocker(const TParsedHtml& page);
