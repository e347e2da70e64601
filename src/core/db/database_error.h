#pragma once

#include <stdexcept>
#include <string>

namespace quillon {

// Every database failure (connection, statement, cursor); what() is the driver's own text.
class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quillon
