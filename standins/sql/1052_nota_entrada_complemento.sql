-- The complements of an invoice are found by the invoice they complement (its number and series): the item
-- costs walk that chain at every item saved and at every close, over a plant's whole table of invoices.
CREATE INDEX KORVA_MAT.IX_NOTA_ENTRADA_COMPLEMENTO ON NOTA_ENTRADA (NOTA_COMPLEMENTO, SERIE_COMPLEMENTO);
