-- The return reason of an occurrence bulletin as a whole (its weight-loss rule decides the physical
-- reception's check of the invoice's close).
ALTER TABLE KORVA_VEN.BOLETIM_OCORRENCIA_DEV ADD COLUMN CODIGO_MOTIVO_DEVOLUCAO_VENDA INTEGER;
