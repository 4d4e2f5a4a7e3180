#include "edoc_manager/core/DesfazerFaturamentoCTe.h"

#include "platform/db/Connection.h"

namespace korva::edoc_manager {

QList<double> viagensFaturadasRomaneio(db::Connection &c, double sequencialRomaneio)
{
    const db::ResultSet rs = c.query(QStringLiteral("SELECT DISTINCT VP.ID_CTE_VIAGEM FROM KORVA_FIS.CTE_VIAGEM_PEDIDO VP "
                                                    "JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = VP.SEQUENCIAL_NOTA_SAIDA "
                                                    "WHERE NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND EXISTS (SELECT 1 FROM KORVA_FIS.CTE C "
                                                    "WHERE C.ID_CTE_VIAGEM_PEDIDO = VP.ID_CTE_VIAGEM_PEDIDO OR C.ID_CTE = VP.ID_CTE) ORDER BY VP.ID_CTE_VIAGEM"),
                                     db::Params{}.set(QStringLiteral("SEQUENCIAL_ROMANEIO"), sequencialRomaneio, db::ParamType::Float));
    QList<double> viagens;
    for (int r = 0; r < rs.rowCount(); ++r)
        viagens << rs.value(r, 0).toDouble();
    return viagens;
}

QString perguntaDesfazerFaturamentoCTe()
{
    return QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?");
}

void desfaturarCTe(db::Connection &c, bool peloRomaneio, double idViagem, double idCte)
{
    db::Params p;
    p.set(QStringLiteral("p_id_cte"), idCte, db::ParamType::Float);
    if (peloRomaneio) {
        c.execute(QStringLiteral(" begin    korva_fis.pkg_cte.DESFATURAR_CTE_ROMANEIO(0, :p_id_cte);    commit;  end; "), p);
        return;
    }
    p.set(QStringLiteral("p_id_viagem"), idViagem, db::ParamType::Float);
    c.execute(QStringLiteral(" begin    korva_fis.pkg_cte.DESFATURAR_CTE(:p_id_viagem, :p_id_cte);    commit;  end; "), p);
}

void desfaturarCTes(db::Connection &c, bool peloRomaneio, double idViagem, const QList<double> &idsCte, const std::function<void(double)> &aoDesfazer)
{
    for (const double id : idsCte) {
        desfaturarCTe(c, peloRomaneio, idViagem, id);
        if (aoDesfazer)
            aoDesfazer(id);
    }
}

} // namespace korva::edoc_manager
