-- The physical-reception comparison of an entry invoice is computed from its sources (the invoice's items,
-- its reception, re-invoicing, complement and return invoices and stock adjustments); its rows are no
-- longer stored. What stays stored is the choice to leave a material out of an invoice's comparison.
DROP TABLE KORVA_MAT.DIVERGENCIA_NOTA_RECEPCAO;

CREATE TABLE KORVA_MAT.RECEPCAO_FISICA_DESCONSIDERADA (
  SEQUENCIAL_NOTA_ENTRADA INTEGER NOT NULL,
  CODIGO_MATERIAL VARCHAR(20) NOT NULL,
  PRIMARY KEY (SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL));
