#pragma once

#include <QRandomGenerator>
#include <QString>

// The address with the characters that would break the mail link written by the decoder
// percent-encoded as "%XX" (two upper-case hex digits). Before the last "@" these are % " ? # &,
// the C0 controls and DEL; from the last "@" on only " # , the C0 controls and DEL, so that the
// headers of a base address ("?subject=...&body=...") keep working. Without an "@" the whole
// text is a name part. Everything else stays as typed.
QString MendAddress(const QString& address);

// The coded address: the key, then each UTF-16 code unit of the mended address (MendAddress)
// exclusive-or the key, in decimal, separated by colons. key is 128 to 255.
QString CodeAddress(const QString& address, int key);

// The coded address of the script form: like CodeAddress, but with each "&" of the mended address
// (from the last "@" on, where the mend keeps it for the headers) written "&amp;". "decode.js" writes
// the address into the href through document.write, which reads character references there:
// "&quot;" or "&copy" would become other characters, "&amp;" becomes "&" again.
QString CodeScriptAddress(const QString& address, int key);

// The coded address of a mail link's target that a page's author already wrote as a URL (the part
// of an href after "mailto:"): like CodeAddress, but each code unit as it stands, without the mend.
QString CodeWrittenAddress(const QString& address, int key);

// The two forms of a coded link: the script fragment (AddressFragment) that "decode.js" turns into
// a link while the page is read, or the element (ElementFragment) that "zandrel.js" turns into one
// when the page has been read.
enum class TLinkForm { Script, Element };

// "<img src=...>" for the image path and size; the path is written as an attribute value.
QString ImageTag(const QString& imagePath, int width, int height);

// The three-line script block that calls Decode with the link content and the coded address.
// The link content is written as a JavaScript string literal whose value is exactly the text.
QString AddressFragment(const QString& linkContent, const QString& codedAddress);

// The element form, for pages with a content security policy, XHTML, deferred scripts or no
// JavaScript: <a data-zandrel="CODED">CONTENT</a>, decoded by "zandrel.js". Without a script the
// visitor sees the content, which is HTML and written as it stands.
QString ElementFragment(const QString& linkContent, const QString& codedAddress);

// The image tag of the element form: like ImageTag, but self-closed ("<img ... />"), which is the
// same element in HTML and well-formed in XHTML.
QString SelfClosedImageTag(const QString& imagePath, int width, int height);

// What a visitor without JavaScript sees in place of an address shown as text.
QString DefaultAddressTextFallback();

// An address shown as text: <span data-zandrel-text="CODED">FALLBACK</span>; "zandrel.js" puts the
// decoded address in its place. The fallback is plain text (escaped here) and holds no part of
// the address.
QString AddressTextFragment(const QString& codedAddress, const QString& fallback = DefaultAddressTextFallback());

// 128 plus a uniform integer from 0 to 127.
int DrawKey(QRandomGenerator& generator);

// The program's generator for keys, seeded once per run (SeedKeyGenerator at start-up).
QRandomGenerator& KeyGenerator();
void SeedKeyGenerator(quint32 seed);
