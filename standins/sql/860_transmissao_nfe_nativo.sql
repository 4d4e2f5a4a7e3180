-- The native manager's sending and cancellation of NF-e: what an NF-e row keeps of its transmission (the
-- batch's receipt, the user who sent it, the processed XML, the cancellation's event XML and justification)
-- and the stand-in's record of every database cancellation the ERP's package ran. The user and the processed XML are the server console's columns (850).
ALTER TABLE KORVA_NFE.NOTA_FISCAL ADD COLUMN NUMERO_RECIBO VARCHAR(20);
ALTER TABLE KORVA_NFE.NOTA_FISCAL ADD COLUMN XML_CANCELAMENTO CLOB;
ALTER TABLE KORVA_NFE.NOTA_FISCAL ADD COLUMN JUSTIFICATIVA_CANCELAMENTO VARCHAR(500);
CREATE INDEX KORVA_NFE.IX_NOTA_FISCAL_RECIBO ON NOTA_FISCAL (NUMERO_RECIBO);

-- One row per run of korva_nfe.pkg_nota_fiscal.cancelar_nfe (the ERP reverses stock and titles there).
CREATE TABLE KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP (
  ID_NOTA_FISCAL INTEGER NOT NULL,
  REIMPRIME_NOTA INTEGER,
  JUSTIFICATIVA VARCHAR(500),
  DATA_CANCELAMENTO TIMESTAMP,
  MOTIVO_CANCELAMENTO VARCHAR(1),
  ID_RECEPCAO_FISICA INTEGER,
  SEQUENCIA_PEDIDO_DESTINO INTEGER);
CREATE INDEX KORVA_NFE.IX_NOTA_FISCAL_CANCELAMENTO_ERP ON NOTA_FISCAL_CANCELAMENTO_ERP (ID_NOTA_FISCAL);
