// libxlsxwriter, for the exported workbooks, is loaded by the first export,
// not when the program starts (host/base/lazy_library.hpp). It brings minizip
// and libcrypto with it.
#include "host/base/lazy_library.hpp"

#include <xlsxwriter.h>

#define FISKORA_FORWARD(result, name, params, args)                                                \
    FISKORA_LAZY_FORWARD("libxlsxwriter.so.4", result, name, params, args)

// clang-format off
FISKORA_FORWARD(void, format_set_align,
                (lxw_format* format, uint8_t alignment),
                (format, alignment))
FISKORA_FORWARD(void, format_set_bg_color,
                (lxw_format* format, lxw_color_t color),
                (format, color))
FISKORA_FORWARD(void, format_set_bold,
                (lxw_format* format),
                (format))
FISKORA_FORWARD(void, format_set_bottom,
                (lxw_format* format, uint8_t style),
                (format, style))
FISKORA_FORWARD(void, format_set_font_color,
                (lxw_format* format, lxw_color_t color),
                (format, color))
FISKORA_FORWARD(void, format_set_font_size,
                (lxw_format* format, double size),
                (format, size))
FISKORA_FORWARD(void, format_set_indent,
                (lxw_format* format, uint8_t level),
                (format, level))
FISKORA_FORWARD(void, format_set_num_format,
                (lxw_format* format, const char* num_format),
                (format, num_format))
FISKORA_FORWARD(void, format_set_text_wrap,
                (lxw_format* format),
                (format))
FISKORA_FORWARD(char*, lxw_strerror,
                (lxw_error error_num),
                (error_num))
FISKORA_FORWARD(lxw_format*, workbook_add_format,
                (lxw_workbook* workbook),
                (workbook))
FISKORA_FORWARD(lxw_worksheet*, workbook_add_worksheet,
                (lxw_workbook* workbook, const char* sheetname),
                (workbook, sheetname))
FISKORA_FORWARD(lxw_error, workbook_close,
                (lxw_workbook* workbook),
                (workbook))
FISKORA_FORWARD(lxw_workbook*, workbook_new,
                (const char* filename),
                (filename))
FISKORA_FORWARD(void, worksheet_activate,
                (lxw_worksheet* worksheet),
                (worksheet))
FISKORA_FORWARD(lxw_error, worksheet_conditional_format_range,
                (lxw_worksheet* worksheet, lxw_row_t first_row, lxw_col_t first_col,
                 lxw_row_t last_row, lxw_col_t last_col,
                 lxw_conditional_format* conditional_format),
                (worksheet, first_row, first_col, last_row, last_col, conditional_format))
FISKORA_FORWARD(void, worksheet_fit_to_pages,
                (lxw_worksheet* worksheet, uint16_t width, uint16_t height),
                (worksheet, width, height))
FISKORA_FORWARD(void, worksheet_freeze_panes,
                (lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col),
                (worksheet, row, col))
FISKORA_FORWARD(void, worksheet_hide,
                (lxw_worksheet* worksheet),
                (worksheet))
FISKORA_FORWARD(lxw_error, worksheet_repeat_rows,
                (lxw_worksheet* worksheet, lxw_row_t first_row, lxw_row_t last_row),
                (worksheet, first_row, last_row))
FISKORA_FORWARD(lxw_error, worksheet_set_column,
                (lxw_worksheet* worksheet, lxw_col_t first_col, lxw_col_t last_col, double width,
                 lxw_format* format),
                (worksheet, first_col, last_col, width, format))
FISKORA_FORWARD(void, worksheet_set_first_sheet,
                (lxw_worksheet* worksheet),
                (worksheet))
FISKORA_FORWARD(lxw_error, worksheet_set_footer,
                (lxw_worksheet* worksheet, const char* string),
                (worksheet, string))
FISKORA_FORWARD(lxw_error, worksheet_set_h_pagebreaks,
                (lxw_worksheet* worksheet, lxw_row_t breaks[]),
                (worksheet, breaks))
FISKORA_FORWARD(void, worksheet_set_landscape,
                (lxw_worksheet* worksheet),
                (worksheet))
FISKORA_FORWARD(void, worksheet_set_paper,
                (lxw_worksheet* worksheet, uint8_t paper_type),
                (worksheet, paper_type))
FISKORA_FORWARD(lxw_error, worksheet_set_row,
                (lxw_worksheet* worksheet, lxw_row_t row, double height, lxw_format* format),
                (worksheet, row, height, format))
FISKORA_FORWARD(lxw_error, worksheet_write_blank,
                (lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, lxw_format* format),
                (worksheet, row, col, format))
FISKORA_FORWARD(lxw_error, worksheet_write_comment,
                (lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* string),
                (worksheet, row, col, string))
FISKORA_FORWARD(lxw_error, worksheet_write_comment_opt,
                (lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* string,
                 lxw_comment_options* options),
                (worksheet, row, col, string, options))
FISKORA_FORWARD(lxw_error, worksheet_write_formula_num,
                (lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* formula,
                 lxw_format* format, double result),
                (worksheet, row, col, formula, format, result))
FISKORA_FORWARD(lxw_error, worksheet_write_formula_str,
                (lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* formula,
                 lxw_format* format, const char* result),
                (worksheet, row, col, formula, format, result))
FISKORA_FORWARD(lxw_error, worksheet_write_number,
                (lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, double number,
                 lxw_format* format),
                (worksheet, row, col, number, format))
FISKORA_FORWARD(lxw_error, worksheet_write_string,
                (lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* string,
                 lxw_format* format),
                (worksheet, row, col, string, format))
// clang-format on
