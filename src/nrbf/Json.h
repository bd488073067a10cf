#pragma once
// A readable JSON rendering of a graph, for support tools and test failure messages.
//
//   {"root": <value>, "others": [<value>, ...], "objects": {"<id>": <object>, ...}}
//
// "others" (only when there are any) holds the class objects of the stream that nothing
// refers to, besides the root: records a writer put beside it.
// Objects are {"class", "library" (user classes), "id", "members": {name: value, ...}}
// with members in stream order; arrays are {"array": item type, "id", "lengths",
// "items"}. Objects reached more than once, and objects nested too deep to print in
// place, appear once under "objects" by their stream id and as {"$ref": id} wherever
// they are used, so shared references and cycles stay visible. Strings used once are
// plain JSON strings; shared ones are {"id", "string"}.

#include <string>

#include "nrbf/Graph.h"

namespace nrbf {

std::string ToJson(const Graph& graph);

}  // namespace nrbf
