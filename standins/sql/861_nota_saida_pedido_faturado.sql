-- The order an output invoice was invoiced from (undoing the invoicing of a document outside typing is
-- allowed when its output invoice has one).
ALTER TABLE KORVA_MAT.NOTA_SAIDA ADD COLUMN SEQUENCIAL_PEDIDO_FATURADO INTEGER;
