-- Whether the company's return invoices get boletos after they are sent.
ALTER TABLE KORVA_MAT.PARAMETRO_MATERIAIS ADD COLUMN DEVOLUCAO_ENTRADA_BOLETO INTEGER;
