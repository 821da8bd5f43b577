// The findings of a working paper: checks that fail, figures outside their
// benchmarks, differences nobody explained. One list feeds the "Temuan" panel
// (which jumps to the cell) and the printed paper.
/**
 * Every failed check of a grid's cells, row by row and left to right. A tick
 * (a check that agrees) is not a finding.
 */
export function gridFindings(rows, columnLabels, cellCheck) {
    const found = [];
    for (const row of rows) {
        if (row.isHeader)
            continue;
        columnLabels.forEach((column, col) => {
            const check = cellCheck(row, col);
            if (check && !check.ok)
                found.push({ where: `${column} · ${row.uraian}`, text: check.text, rowId: row.id, col });
        });
    }
    return found;
}
