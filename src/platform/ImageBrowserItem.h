#pragma once

#include <Qt>

// The roles an image browser reads of each row of its model: the item's
// movie file (PathRole) and its title (TitleRole). ObjectRole is kept free for
// the model's own item.
namespace ImageBrowserItem {

enum Role { ObjectRole = Qt::UserRole + 1, PathRole, TitleRole };

} // namespace ImageBrowserItem
