/*
 * Turns a rejected service argument into a thrown FatalError carrying its group and operation.
 */
#include "machine/system/fatal_error.h"

namespace machine {

void illegalFunctionCall(ServiceGroup group, std::uint16_t operation) {
  throw FatalError(kIllegalFunctionCall,
                   FailingPlace{static_cast<std::uint16_t>(group), operation});
}

}  // namespace machine
