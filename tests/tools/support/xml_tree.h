// A checking XML reader for the tests of the SVG plots, over pugixml: it
// refuses what is not well-formed (unbalanced or mismatched tags, a bare &
// or <, unquoted or repeated attributes, text outside the root) and gives
// the document as a tree.
#ifndef SMPROC_TESTS_TOOLS_SUPPORT_XML_TREE_H_
#define SMPROC_TESTS_TOOLS_SUPPORT_XML_TREE_H_

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace smproc::testing {

struct XmlElement {
  std::string name;
  std::map<std::string, std::string>
      attributes;  // values with entities resolved
  std::vector<XmlElement> children;
  std::string text;  // the character data directly inside, entities resolved

  // The attribute's value, or "" when it is absent.
  std::string attribute(const std::string& key) const;
};

// Parses a whole document. Returns false with *err naming the offset and
// the fault when it is not well-formed.
bool parse_xml(std::string_view document, XmlElement* root, std::string* err);

// Every element of the tree (the root included) that `match` accepts, in
// document order.
std::vector<const XmlElement*> find_elements(
    const XmlElement& root,
    const std::function<bool(const XmlElement&)>& match);

}  // namespace smproc::testing

#endif  // SMPROC_TESTS_TOOLS_SUPPORT_XML_TREE_H_
