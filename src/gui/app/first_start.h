#pragma once

#include <filesystem>

#include "demo/demo_home.h"

class QWidget;

namespace quillon {

// On a first start the home folder is empty: offers to fill it with a demo home (synthetic
// data on the embedded database), made beside a busy dialog so the program keeps answering.
// Does nothing when the folder holds anything.
void OfferDemoHome(const std::filesystem::path& home, QWidget* parent = nullptr,
                   const DemoOptions& demo = DemoOptions{});

}  // namespace quillon
