#include "edoc_native/core/Tx2NFeNativo.h"

#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/PreferenciaImpressao.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace korva::edoc_native {

namespace em = korva::edoc_manager;

em::OpcoesTx2NFe opcoesTx2NFeNativo()
{
    em::OpcoesTx2NFe o;
    o.referenciasSemRepeticao = true;
    o.cobrancaSoComParcelas = true;
    o.creditoPresumidoSoEmVigor = true;
    o.cpfAdquirenteDi = true;
    o.origemCombustivelPelaNota = true;
    o.veiculoSoNoEstadoOuExterior = true;
    o.emailsDoCadastro = true;
    o.consumidorFinalCalculado = true;
    return o;
}

QString impressoraTx2NFeNativo(db::Connection &c)
{
    const QVariant entidade = em::entidadeDoUsuario(c);
    if (entidade.isNull())
        return QString();
    const db::ResultSet r = c.query(QStringLiteral("SELECT UTILIZA_IMPRESSAO_EDOC, IMPRESSORA FROM KORVA.USUARIO_PREFERENCIAS "
                                                   "WHERE ID_ENTIDADE = :ID_ENTIDADE"),
                                    db::Params{{QStringLiteral("ID_ENTIDADE"), entidade}});
    if (r.isEmpty())
        return QString();
    bool numero = false;
    const int chave = r.value(0, QStringLiteral("UTILIZA_IMPRESSAO_EDOC")).toString().trimmed().toInt(&numero);
    if (numero && (chave == 0 || chave == 1))
        return QString();
    return r.value(0, QStringLiteral("IMPRESSORA")).toString().trimmed();
}

void montarTx2NFe(db::Connection &c, edoc::TNFe &nfe, em::ContextoTx2NFe contexto)
{
    contexto.opcoes = opcoesTx2NFeNativo();
    em::montarTx2NFe(c, nfe, contexto);
}

} // namespace korva::edoc_native
