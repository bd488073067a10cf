// Saving and restoring the state in ink's own JSON save format.
#include "ink/detail/Runtime.h"

namespace ink::detail {

std::string Runtime::SaveJson() const { throw StoryError("ink: state saving is not available yet"); }
void Runtime::LoadJson(std::string_view) { throw StoryError("ink: state loading is not available yet"); }

}  // namespace ink::detail
