#pragma once

namespace korva::ui {
class DBGrid;
}

namespace korva::edoc_manager {

// The MDF-e tab's grid, as both managers show it: the tick (the only column edited), Mod, Esp, Série,
// Documento, Situação, Modo, Tipo MDFe, Emitente, Placa, Emissão, Valor Carga, Usuário Criação, Qtd Doc.,
// Usuário Cancelamento, Data Cancelamento, Chave Acesso (the keys hidden). The list is SQLListaMDFe's.
void configuraGradeMDFe(korva::ui::DBGrid *grade);

} // namespace korva::edoc_manager
