/*
 * Creates an autoreleased cell, which its user must retain to keep.
 */
#include "engine/TableViewCell.h"

namespace eng {

TableViewCell* TableViewCell::create() {
    TableViewCell* cell = new TableViewCell();
    cell->init();
    cell->autorelease();
    return cell;
}

}  // namespace eng
