// The grid's old names for the page's amount readers, kept until the grid calls them by their own names.
export { readAmountText as readTypedAmount, readAmount as readStoredNumber } from "@/data/amount";
