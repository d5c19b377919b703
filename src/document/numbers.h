// The numbers of a JSON document: a finite double as it is (nlohmann writes
// the shortest form that reads back to it), any other as null; with notes
// kept, a note of each null says where it stands ("cells[3].pearson is not
// a number: written as null").
#ifndef TABFIT_DOCUMENT_NUMBERS_H
#define TABFIT_DOCUMENT_NUMBERS_H

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tabfit::document {

using Json = nlohmann::ordered_json;

class Numbers {
 public:
  explicit Numbers(bool keep_notes = true) : keep_(keep_notes) {}
  // where: the value's path in the document; at and key: the path of its
  // object and its key, joined only when a note is written.
  Json operator()(double v, const std::string& where);
  Json operator()(double v, const std::string& at, const char* key);
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  bool keep_;
  std::vector<std::string> notes_;
};

// A finite double as it is, any other as null, without a note (a document
// that keeps none, as tabfit-compare's).
Json finite_or_null(double v);

// A document as text: two spaces of indent, bytes that are not UTF-8 (a
// name in the data or the script) replaced, a newline at the end.
std::string dumped(const Json& doc);

}  // namespace tabfit::document

#endif
