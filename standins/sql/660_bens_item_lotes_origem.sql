-- The origin of a lot (the purchase-order item or the customer-return item it came with), and the assets
-- and serial-and-plate rows the database makes from a stored entry item of an asset operation: triggers
-- on the item row, written for each backend by the stand-in routine.

ALTER TABLE KORVA_MAT.LOTE_VALIDADE ADD COLUMN ID_ITEM_COMPRA INTEGER;
ALTER TABLE KORVA_MAT.LOTE_VALIDADE ADD COLUMN ID_DEVOLUCAO_CLIENTE_ITEM INTEGER;

BEGIN KORVA_MAT.STANDIN_GATILHOS.BENS_ITEM_ENTRADA END
