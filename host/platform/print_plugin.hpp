#pragma once

#include "host/backend/desktop_services.hpp"
#include "host/base/host_op.hpp"

#include <functional>
#include <string>

namespace fiskora::host {

// "plugin:print|print" {defaultName?} answers true when printing started and false when
// the dialog was cancelled; "plugin:print|to_pdf" {path} writes the same print
// to an absolute .pdf path in an existing folder and answers the path.
class PrintPlugin : public Plugin {
public:
    explicit PrintPlugin(Printer printer) : printer_(std::move(printer)) {}
    std::string_view name() const override { return "print"; }
    bool handle(OpCall& call) override;

private:
    Printer printer_;
    bool busy_ = false; // one print at a time: a second would share the page's print layout
};

// Printable area of the page the host prints on (A4 landscape, margins of
// 10 mm) in CSS pixels, the unit the page lays its print sheets out in.
struct PrintableArea {
    int width;
    int height;
};
PrintableArea printable_area();

} // namespace fiskora::host
