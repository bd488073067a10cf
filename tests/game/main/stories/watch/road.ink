=== road ===
The road runs north.
* [Rest] -> gate
