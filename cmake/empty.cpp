// Intentionally empty: gives the game library a source while its folders are being filled.
