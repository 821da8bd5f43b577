#pragma once

#include "host/base/host_op.hpp"

#include <functional>
#include <string>

namespace fiskora::host {

// The page's print: through the system print dialog, or straight into a PDF
// file. Each calls `done` once on the main thread with "" on success or the
// failure text. `printed` of the dialog tells whether the user started
// printing (false: cancelled); `default_name` is the file name the dialog
// offers for printing to a file. The backend supplies both.
struct Printer {
    std::function<void(const std::string& default_name,
                       std::function<void(std::string error, bool printed)> done)>
        with_dialog;
    std::function<void(const std::string& pdf_path, std::function<void(std::string error)> done)>
        to_pdf;
};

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
inline constexpr double print_margin_mm = 10.0;

} // namespace fiskora::host
