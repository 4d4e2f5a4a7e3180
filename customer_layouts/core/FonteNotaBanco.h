#pragma once

#include "customer_layouts/core/NotaImpressao.h"

namespace korva::db {
class Connection;
}

namespace korva::customer_layouts {

// The invoice as the forms read it from the ERP database, and the print mark written there.
class FonteNotaBanco : public FonteNota
{
public:
    explicit FonteNotaBanco(db::Connection &connection) : m_c(connection) {}

    std::optional<CabecalhoNota> cabecalho(double sequencialNotaEntrada) override;
    std::optional<CabecalhoNota> cabecalhoPeloCliente(double sequencialNotaEntrada) override;
    int empresaDaNota(double sequencialNotaEntrada) override;
    std::optional<CabecalhoNota> cabecalhoDoCliente(double sequencialNotaEntrada, double codigoCliente,
                                                    double sequencialTransportadora) override;
    std::vector<TituloNota> titulos(double sequencialNotaEntrada) override;
    std::vector<ItemNota> itens(double sequencialNotaEntrada) override;
    std::optional<int> imprimeTipoNota(int codigoEmpresa) override;
    double proximoNumero(int codigoEmpresa) override;
    double numera(double sequencialNotaEntrada, int codigoEmpresa) override;
    // In a transaction of its own; inside the caller's open transaction it joins it and leaves the
    // commit to the caller (it never commits the caller's pending work).
    void marca(double sequencialNotaEntrada) override;
    std::optional<PropriedadeRural> propriedadeRural(double idPropriedade) override;

private:
    std::optional<CabecalhoNota> le(double sequencialNotaEntrada, const char *rota);
    db::Connection &m_c;
};

} // namespace korva::customer_layouts
