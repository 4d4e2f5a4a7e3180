-- Whether a point-of-sale payment form is in use (a cancelled coupon's receipts are sent again only while an
-- active form of the authority's code 05 exists).
ALTER TABLE KORVA_PDV.FORMA_PAGAMENTO ADD COLUMN ATIVO INTEGER DEFAULT 1;
