/*
 * Derives each package from its index instead of a table: index 3 gives 300 coins and "004".
 */
#include "data/CoinPackages.h"

#include <cstdio>

int CoinPackageCoins(int index) {
    if (index < 0 || index >= kCoinPackageCount) return 0;
    return index == 0 ? 10 : index * 100;
}

std::string CoinPackageProduct(int index) {
    char product[16];
    std::snprintf(product, sizeof product, "%03d", index + 1);
    return product;
}
