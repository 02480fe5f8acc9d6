#pragma once
// The coin packages the lobby's coin shop sells through the host's store: how many coins
// each brings and its store product identifier. Shared by the shop and by the desktop host,
// which names the product in its store dialog.

#include <string>

constexpr int kCoinPackageCount = 11;

// The coins of package `index` (0 … 10): 10, then 100 a step up to 1000; 0 outside.
int CoinPackageCoins(int index);
// Its product identifier: "001" … "011".
std::string CoinPackageProduct(int index);
