#pragma once

class QTableView;
class QTreeView;

// Keeps the columns of a list as wide as their header and their widest value, the last column
// taking the rest of the list's width. The widths follow the rows whenever the list changes.
// A column the window keeps at zero width stays hidden.
void FitColumnsToContents(QTreeView *list);
void FitColumnsToContents(QTableView *list);
