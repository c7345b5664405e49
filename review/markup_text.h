// Text from a PGN file put into an XML or HTML document in UTF-8: the
// markup characters escaped (a "<script>" in a tag stays text, and the text
// may stand in an attribute value in either quotes), control characters
// dropped and bytes that are not UTF-8 (tags written in Latin-1, say) shown
// as "?", so that a browser still reads the document.
#pragma once

#include <string>

std::string markup_text(const std::string& text);
