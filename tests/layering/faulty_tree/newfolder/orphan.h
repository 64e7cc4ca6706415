// Sources in a folder the table does not know.
